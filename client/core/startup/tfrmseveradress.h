#pragma once
// "服务器名称或IP地址": the first question of the start-up. A borderless picture dragged by any point, one edit box
// with the server's host (host:port when the server does not listen on its usual port).
#include <QDialog>
#include <QPoint>

class QLineEdit;
class TData;

class TFrmSeverAdress : public QDialog {
    Q_OBJECT
public:
    explicit TFrmSeverAdress(TData &data, QWidget *parent = nullptr);

    QString address() const;

public Q_SLOTS:
    void accept() override;

protected:
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    TData &m_data;
    QLineEdit *m_address = nullptr;
    QPoint m_dragOffset;
    bool m_dragging = false;
};
