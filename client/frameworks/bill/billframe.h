#pragma once
// The bill window's widgets, laid out top to bottom: the toolbar, the title (the window's caption) with the status
// (草稿/已审核) at its right, the header panel PanelHead where the module places its editors, and the grid
// DBGrid1 of the lines with its context menu.
class BillCommands;
class DatasetGrid;
class QLabel;
class QWidget;

class BillFrame {
public:
    BillFrame(QWidget *window, BillCommands &commands);

    QLabel *title() const { return m_title; }
    QLabel *status() const { return m_status; }
    QWidget *headerPanel() const { return m_headerPanel; }
    DatasetGrid *grid() const { return m_grid; }
    // The grid's context menu pops up only while this is on.
    void setContextMenuShown(bool shown) { m_contextMenu = shown; }
    // A toolbar of the module's own, above the framework's.
    void addToolBar(QWidget *toolBar);
    // A panel left of the grid (a department tree), split from it; the frame takes it.
    void setSidePanel(QWidget *panel);

private:
    QWidget *m_window;
    QLabel *m_title;
    QLabel *m_status;
    QWidget *m_headerPanel;
    DatasetGrid *m_grid;
    bool m_contextMenu = true;
};
