#pragma once
// A date picker bound to one field, "yyyy-MM-dd" with a calendar. A null date shows as an empty box and stays
// null until the clerk sets a date (the arrows start from today); Ctrl+Delete empties it again. Each date the
// clerk sets is written at once, putting the dataset into edit.
#include <QDate>
#include <QDateEdit>
#include <QString>

class ClientDataset;
class FieldLink;

class DbDateEdit : public QDateEdit {
    Q_OBJECT
public:
    explicit DbDateEdit(QWidget *parent = nullptr);
    DbDateEdit(ClientDataset *dataset, const QString &fieldName, QWidget *parent = nullptr);

    FieldLink *link() const { return m_link; }
    void bind(ClientDataset *dataset, const QString &fieldName);
    // The box shows no date.
    bool isNull() const { return date() == minimumDate(); }
    // Empties the box and the field, as the clerk's Ctrl+Delete does.
    void clearDate();
    void stepBy(int steps) override;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void load();
    void onDateChanged(QDate date);

    FieldLink *m_link;
    bool m_loading = false;
};
