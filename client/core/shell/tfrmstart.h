#pragma once
// The splash picture: shown while the client starts (a click does nothing then) and again as the about box,
// which a click closes. The picture is drawn, not loaded.
#include <QDialog>
#include <QPixmap>

class TfrmStart : public QDialog {
    Q_OBJECT
public:
    enum class Mode { StartUp, About };
    static constexpr int StartUpMilliseconds = 2500;

    explicit TfrmStart(Mode mode, QWidget *parent = nullptr);

    Mode mode() const { return m_mode; }
    // Shows it centred on the desktop and paints it at once.
    void showCentred();
    // Start-up: shows it and keeps the events going for the time given.
    void showForStartUp(int milliseconds = StartUpMilliseconds);
    // The about box, modal until clicked.
    static void about(QWidget *parent);

    static QPixmap picture();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    Mode m_mode;
    QPixmap m_picture;
};
