#pragma once
// The tree picker: the clerk chooses a node of a self-referencing table (the parent of a department, a region or a
// goods category). Choosing the record itself, or a node below it, would take it out of the tree and is refused.
#include <QDialog>
#include <QVariant>

class ClientDataset;
class QTreeWidget;
class QTreeWidgetItem;

class TSearchModalFrm : public QDialog {
    Q_OBJECT
public:
    struct Kind {
        QString code; // depart, dq, itemtype
        QString provider;
        QString shownField;
        QString keyField;
        QString parentField;
        QString caption;
    };
    // Kinds compare without regard to case; nothing for an unknown one.
    static std::optional<Kind> kind(const QString &code);

    // Fills the tree from the kind's dataset (opened when closed, with its own command text, on the kind's provider
    // when it names none; sorted by the shown field); an own ID names the record whose parent is being chosen.
    // Closing the dialog closes the dataset.
    TSearchModalFrm(const Kind &kind, const QVariant &ownId, ClientDataset &dataset, QWidget *parent = nullptr);
    ~TSearchModalFrm() override;

    // The picker for a kind; true with the chosen key and caption when a node was chosen.
    static bool PickTreeNode(const QString &kind, const QVariant &ownId, ClientDataset &dataset, QVariant &key,
                             QString &caption, QWidget *parent = nullptr);

    const QVariant &key() const { return m_key; }
    const QString &caption() const { return m_caption; }

public Q_SLOTS:
    void accept() override;

private:
    void fill();
    bool isOwnOrBelow(const QTreeWidgetItem *item) const;

    Kind m_kind;
    QVariant m_ownId;
    ClientDataset &m_dataset;
    QTreeWidget *m_tree = nullptr;
    QVariant m_key;
    QString m_caption;
};

// The goods-category picker: the same dialog on the kind "itemtype".
class TSearchItemTypeFrm : public TSearchModalFrm {
    Q_OBJECT
public:
    TSearchItemTypeFrm(const QVariant &ownId, ClientDataset &dataset, QWidget *parent = nullptr);
};
