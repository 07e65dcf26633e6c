/*
 * Builds the bill window's widgets and lays them out once, in the constructor. The window gets a
 * vertical layout holding the commands' toolbar, a title row, the header panel and the grid, and
 * the grid takes all spare height. The grid's context menu is the commands' own menu, popped up
 * where the clerk clicked unless setContextMenuShown turned it off. addToolBar and setSidePanel
 * change that layout later, so they depend on the constructor having installed a QVBoxLayout on
 * the window.
 */
#include "billframe.h"

#include "billcommands.h"
#include "datasetgrid.h"

#include <QBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QSplitter>
#include <QToolBar>

using namespace Qt::StringLiterals;

BillFrame::BillFrame(QWidget *window, BillCommands &commands)
    : m_window(window)
    , m_title(new QLabel(window))
    , m_status(new QLabel(window))
    , m_headerPanel(new QWidget(window))
    , m_grid(new DatasetGrid(window))
{
    m_title->setObjectName(u"lblTitle"_s);
    m_title->setAlignment(Qt::AlignCenter);
    QFont titleFont = m_title->font();
    titleFont.setPointSize(titleFont.pointSize() + 6);
    titleFont.setBold(true);
    m_title->setFont(titleFont);
    m_status->setObjectName(u"lblStatus"_s);
    m_status->setStyleSheet(u"color: red; font-weight: bold"_s);
    m_status->setContentsMargins(0, 0, 8, 0);
    m_headerPanel->setObjectName(u"PanelHead"_s);
    m_grid->setObjectName(u"DBGrid1"_s);
    m_grid->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    m_grid->setContextMenuPolicy(Qt::CustomContextMenu);
    // The lambda holds the commands by reference, so they have to outlive the grid's signal.
    QObject::connect(m_grid, &QWidget::customContextMenuRequested, m_grid, [this, &commands](const QPoint &at) {
        if (m_contextMenu)
            commands.contextMenu()->popup(m_grid->viewport()->mapToGlobal(at));
    });

    auto *titleRow = new QHBoxLayout;
    // With a stretch of 1 on the left, 2 for the title and 1 for the status, the title stays
    // centred over the window while the status sits at the right.
    titleRow->addStretch(1);
    titleRow->addWidget(m_title, 2);
    titleRow->addWidget(m_status, 1, Qt::AlignRight | Qt::AlignVCenter);
    auto *layout = new QVBoxLayout(window);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(commands.toolBar());
    layout->addLayout(titleRow);
    layout->addWidget(m_headerPanel);
    layout->addWidget(m_grid, 1);
}

void BillFrame::addToolBar(QWidget *toolBar)
{
    toolBar->setParent(m_window);
    // Index 0 puts the module's toolbar above the framework's toolbar, which the constructor added
    // first.
    static_cast<QVBoxLayout *>(m_window->layout())->insertWidget(0, toolBar);
}

void BillFrame::setSidePanel(QWidget *panel)
{
    auto *layout = static_cast<QVBoxLayout *>(m_window->layout());
    auto *splitter = new QSplitter(Qt::Horizontal, m_window);
    splitter->setObjectName(u"SplitterSide"_s);
    // The splitter takes the grid's slot in the layout before addWidget moves the grid into it.
    layout->replaceWidget(m_grid, splitter);
    splitter->addWidget(panel);
    splitter->addWidget(m_grid);
    // Only the grid (index 1) grows when the window widens; 180 and 800 are the starting widths.
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({180, 800});
}
