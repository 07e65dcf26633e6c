/*
 * Builds the fixed-size navigation window: a column of area buttons on the left, a stack of pages
 * beside it and a title panel laid over the top of the stack. Each row of Areas gets one button
 * and one page, added in the same loop, so a button's index in m_buttons is its page's index. The
 * contact area gets a text page; every other area gets entries from Entries, laid out as tiles or
 * report lines. selectArea restyles the buttons, moves the highlight shape and switches the page
 * and title. applyRights enables each entry by its own name.
 */
#include "tfrmmdiclient.h"

#include "drawnicons.h"
#include "navigationentry.h"
#include "tnetcardinfo.h"

#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// One area: the object name of its button, the caption shown on the button and in the title, the
// subtitle, and the colour its icons are drawn in.
struct AreaDef {
    const char *button;
    const char *caption;
    const char *subtitle;
    QColor colour;
};

const AreaDef Areas[] = {
    {"FlatBBase", "基本资料", "部门与基础代码", QColor(0, 150, 136)},
    {"FlatBPur", "人事管理", "员工档案与人事记录", QColor(33, 118, 210)},
    {"FlatBSale", "工资管理", "工资项目、工资表与台帐", QColor(230, 126, 34)},
    {"FlatBSystem", "系统管理", "用户、权限与数据维护", QColor(126, 87, 194)},
    {"FlatBAbout", "联系信息", "关于本系统", QColor(96, 125, 139)},
};
// Both values are indexes into Areas, so reordering Areas means moving them too.
constexpr int ContactArea = 4;
constexpr int StartArea = 1;

// name is the entry's object name, which rights are checked against, while command is what runs.
// The two can differ: mnuYgWork runs mnuYgll and mnuPassword runs Password_mnu. An empty glyph
// appears only on captionClick rows, which draw a report icon instead.
struct EntryDef {
    int area;
    const char *name;
    const char *caption;
    const char *command;
    const char *glyph;
    bool captionClick;
};

// Within an area, table order is layout order: tiles fill rows of five from left to right, and
// lines stack in the report section.
const EntryDef Entries[] = {
    {0, "mnuBm", "部门管理", "mnuBm", "部", false},
    {0, "mnuProject", "基础资料管理", "mnuProject", "基", false},
    {1, "mnuYgdy", "员工档案", "mnuYgdy", "档", false},
    {1, "mnuYgdd", "员工调动", "mnuYgdd", "调", false},
    {1, "mnuYgkp", "员工考评", "mnuYgkp", "评", false},
    {1, "mnuYgpx", "员工培训", "mnuYgpx", "培", false},
    {1, "mnuYgjc", "员工奖惩", "mnuYgjc", "奖", false},
    {1, "mnuYght", "员工合同", "mnuYght", "合", false},
    {1, "mnuYgtx", "员工调薪", "mnuYgtx", "薪", false},
    {1, "mnuYgzj", "员工证照", "mnuYgzj", "证", false},
    {1, "mnuYgWork", "员工履历", "mnuYgll", "历", false},
    {1, "mnuYgxxfx", "员工信息分析图表", "mnuYgxxfx", "", true},
    {1, "mnuYgsrtx", "人事信息提醒", "mnuYgsrtx", "", true},
    {2, "mnuGzxm", "工资项目", "mnuGzxm", "项", false},
    {2, "mnuGz_Month", "工资表管理", "mnuGz_Month", "表", false},
    {2, "mnuJJGZ", "计件数据录入", "mnuJJGZ", "件", false},
    {2, "mnuJSGZ", "计时工资", "mnuJSGZ", "时", false},
    {2, "mnuGz_MonthHz", "工资台账汇总", "mnuGz_MonthHz", "汇", false},
    {2, "mnuGz_Rpt_bmhztz", "部门工资台帐汇总", "mnuGz_Rpt_bmhztz", "", true},
    {2, "mnuGz_Rpt_yghztz", "员工工资台帐汇总", "mnuGz_Rpt_yghztz", "", true},
    {2, "mnuGz_Rpt_ygtz", "员工工资台帐", "mnuGz_Rpt_ygtz", "", true},
    {3, "mnuUser", "用户管理", "mnuUser", "用", false},
    {3, "mnuPassword", "更换密码", "Password_mnu", "密", false},
    {3, "mnuBackup", "备份数据", "mnuBackup", "备", false},
    {3, "mnuRestore", "恢复数据", "mnuRestore", "恢", false},
    {3, "mnuPopedom", "权限设置", "mnuPopedom", "权", false},
};

// geometry of the window, in its own pixels
constexpr int ButtonLeft = 10;
// Buttons are ButtonStep apart, starting at ButtonTop; for example, area 3 sits at y = 64 + 3 × 46
// = 202.
constexpr int ButtonTop = 64;
constexpr int ButtonHeight = 32;
constexpr int ButtonStep = 46;
// The title panel takes its left, top and width from this rectangle, so moving the pages moves the
// title with them.
const QRect PageRect(112, 12, 498, 398);
// Pages pad their top by at least this much, so their content starts below the title panel laid
// over them.
constexpr int TitleHeight = 46;
constexpr int TileColumns = 5;

// Sets both the Window and Button roles, so one call colours plain widgets and push buttons alike.
// Auto-fill is what makes the Window colour draw.
void paint(QWidget *widget, const QColor &colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    palette.setColor(QPalette::Button, colour);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

QLabel *sectionLabel(const QString &text)
{
    auto *label = new QLabel(text);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    label->setStyleSheet(QStringLiteral("color: #5a6b80; border-bottom: 1px solid #d5deea; padding-bottom: 2px;"));
    return label;
}
}

QColor TfrmMDIClient::buttonColour()
{
    return QColor(239, 244, 255);
}

TfrmMDIClient::TfrmMDIClient(const MenuRights &rights, Runner run, QWidget *parent)
    : QWidget(parent)
    , m_run(std::move(run))
    , m_pages(new QStackedWidget(this))
    , m_shape(new QFrame(this))
    , m_title(new QLabel)
    , m_subtitle(new QLabel)
{
    setObjectName(QStringLiteral("frmMDIClient"));
    setWindowTitle(caption());
    setFixedSize(ClientWidth, ClientHeight);
    paint(this, QColor(205, 219, 240));

    m_shape->setObjectName(QStringLiteral("Shape1"));
    m_shape->setStyleSheet(QStringLiteral("QFrame#Shape1 { background: #9fbbe3; border: 1px solid #4f7fc0; "
                                          "border-radius: 4px; }"));

    m_pages->setObjectName(QStringLiteral("PageControl1"));
    m_pages->setGeometry(PageRect);
    m_pages->setFrameShape(QFrame::Box);
    m_pages->setStyleSheet(
        QStringLiteral("QStackedWidget#PageControl1 { background: white; border: 1px solid #9fb4d3; }"));

    // the title panel over the top of the pages, where their own tabs would be
    auto *titlePanel = new QFrame(this);
    titlePanel->setObjectName(QStringLiteral("pnlTitle"));
    // The panel starts 4 pixels above the pages and is 2 pixels wider, so it covers the top edge
    // of the stack.
    titlePanel->setGeometry(PageRect.left(), PageRect.top() - 4, PageRect.width() + 2, TitleHeight);
    paint(titlePanel, Qt::white);
    titlePanel->setStyleSheet(
        QStringLiteral("QFrame#pnlTitle { background: white; border-bottom: 2px solid #dfe7f3; }"));
    m_title->setObjectName(QStringLiteral("lblTitle"));
    QFont titleFont = m_title->font();
    titleFont.setPixelSize(18);
    titleFont.setBold(true);
    m_title->setFont(titleFont);
    m_subtitle->setStyleSheet(QStringLiteral("color: #7a8799;"));
    auto *titleLayout = new QHBoxLayout(titlePanel);
    titleLayout->setContentsMargins(16, 6, 16, 6);
    titleLayout->addWidget(m_title, 0, Qt::AlignVCenter);
    titleLayout->addSpacing(10);
    titleLayout->addWidget(m_subtitle, 1, Qt::AlignVCenter);

    // Adding button and page in the same pass is what keeps their indexes equal.
    for (int area = 0; area < int(std::size(Areas)); ++area) {
        auto *button = new QPushButton(QString::fromUtf8(Areas[area].caption), this);
        button->setObjectName(QLatin1String(Areas[area].button));
        button->setFlat(true);
        button->setCursor(Qt::PointingHandCursor);
        button->setFocusPolicy(Qt::NoFocus);
        button->setGeometry(ButtonLeft, ButtonTop + area * ButtonStep, ButtonWidth, ButtonHeight);
        connect(button, &QPushButton::clicked, this, [this, button] { selectArea(button); });
        m_buttons << button;
        m_pages->addWidget(area == ContactArea ? buildContactPage() : buildPage(area));
    }

    // The shape goes to the back, the title panel above the pages, and the buttons on top, so a
    // resized active button is not hidden by the pages.
    m_shape->lower();
    titlePanel->raise();
    for (QPushButton *button : std::as_const(m_buttons))
        button->raise();

    m_pages->setCurrentIndex(0);
    // selectArea also fills the title and subtitle, which stay empty until it runs.
    selectArea(m_buttons.at(StartArea));
    // Rights come last, after every page has added its entries to m_entries.
    applyRights(rights);
}

QWidget *TfrmMDIClient::buildPage(int area)
{
    auto *page = new QWidget;
    // The page name is TabSheet plus the button name after its first five characters: FlatBPur
    // gives TabSheetPur.
    page->setObjectName(QStringLiteral("TabSheet") + QLatin1String(Areas[area].button).mid(5));
    paint(page, Qt::white);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(18, TitleHeight + 8, 18, 12);
    layout->setSpacing(8);

    auto *tiles = new QGridLayout;
    tiles->setHorizontalSpacing(6);
    tiles->setVerticalSpacing(10);
    auto *lines = new QVBoxLayout;
    lines->setSpacing(2);
    // Counts only tiles, so report lines in the same area leave no gaps in the grid.
    int tileCount = 0;
    for (const EntryDef &def : Entries) {
        if (def.area != area)
            continue;
        const QString caption = QString::fromUtf8(def.caption);
        const QColor colour = Areas[area].colour;
        NavigationEntry *entry = def.captionClick
            ? new NavigationEntry(QLatin1String(def.name), caption, DrawnIcons::report(colour),
                                  NavigationEntry::Look::Line)
            : new NavigationEntry(QLatin1String(def.name), caption,
                                  DrawnIcons::tile(QString::fromUtf8(def.glyph), colour), NavigationEntry::Look::Tile);
        const QString command = QLatin1String(def.command);
        // The runner gets the entry's command, not its name.
        connect(entry, &NavigationEntry::activated, this, [this, command] { m_run(command); });
        m_entries << entry;
        if (def.captionClick) {
            lines->addWidget(entry);
        } else {
            // Tiles get a fixed width so that the five equally stretched columns stay even.
            entry->setFixedWidth(88);
            // The position comes from the running count: the sixth tile (count 5) goes to row 5 /
            // 5 = 1, column 5 % 5 = 0.
            tiles->addWidget(entry, tileCount / TileColumns, tileCount % TileColumns, Qt::AlignHCenter | Qt::AlignTop);
            ++tileCount;
        }
    }
    for (int column = 0; column < TileColumns; ++column)
        tiles->setColumnStretch(column, 1);
    layout->addLayout(tiles);
    // The report heading appears only when the area has line entries.
    if (lines->count() > 0) {
        layout->addSpacing(6);
        layout->addWidget(sectionLabel(QStringLiteral("报表")));
        layout->addLayout(lines);
    } else {
        // The empty lines layout was never given a parent, so it is deleted here.
        delete lines;
    }
    // The trailing stretch keeps the entries at the top of the page.
    layout->addStretch(1);
    return page;
}

QWidget *TfrmMDIClient::buildContactPage()
{
    const TVersionInfo &info = TNetCardInfo::instance().versionInfo;
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheetAbout"));
    paint(page, Qt::white);
    // %1 and %2 take the version title and version from TNetCardInfo.
    auto *text = new QLabel(QStringLiteral("<p style='font-size:15px'><b>%1 %2</b></p>"
                                           "<p>员工档案、人事记录、计件计时和月度工资管理。</p>"
                                           "<p><b>使用中遇到问题</b><br>请先查看“帮助”→“系统帮助”，"
                                           "再与贵公司的系统管理员联系。</p>"
                                           "<p><b>系统管理员</b><br>帐套、用户、权限和数据备份在“系统管理”中维护；"
                                           "定期备份数据并妥善保存备份文件。</p>")
                                .arg(info.title, info.version));
    text->setObjectName(QStringLiteral("lblContact"));
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(24, TitleHeight + 12, 24, 16);
    layout->addWidget(text);
    layout->addStretch(1);
    return page;
}

void TfrmMDIClient::applyRights(const MenuRights &rights)
{
    // Each entry is checked by its own name, for instance mnuPassword, not by the command it runs,
    // so rights must grant that name.
    for (NavigationEntry *entry : std::as_const(m_entries))
        entry->setEnabled(rights.isGranted(entry->objectName()));
}

void TfrmMDIClient::selectArea(QPushButton *clicked)
{
    // Every button is restyled, so exactly one ends bold, white and resized. A button not in
    // m_buttons leaves them all plain and the page unchanged.
    for (int area = 0; area < m_buttons.size(); ++area) {
        QPushButton *button = m_buttons.at(area);
        QFont font = button->font();
        font.setBold(button == clicked);
        button->setFont(font);
        if (button == clicked) {
            paint(button, Qt::white);
            // The text is trimmed before padding, so selecting the same area twice does not keep
            // adding spaces.
            button->setText(button->text().trimmed() + QStringLiteral("   "));
            button->resize(ActiveButtonWidth, button->height());
            // The shape frames the active button 4 pixels out at the left and top. For example, a
            // button at (10, 110) sized 100x32 gives a shape at (6, 106) sized 106x39.
            m_shape->setGeometry(button->x() - 4, button->y() - 4, button->width() + 6, button->height() + 7);
            // The button index is the page index because buttons and pages were added in step.
            m_pages->setCurrentIndex(area);
            m_title->setText(QString::fromUtf8(Areas[area].caption));
            m_subtitle->setText(QString::fromUtf8(Areas[area].subtitle));
        } else {
            paint(button, buttonColour());
            button->setText(button->text().trimmed());
            button->resize(ButtonWidth, button->height());
        }
    }
}

// Ignoring every close keeps this widget alive, so openNavigation reactivates it instead of
// building a new one.
void TfrmMDIClient::closeEvent(QCloseEvent *event)
{
    // lives as long as the main window
    event->ignore();
}
