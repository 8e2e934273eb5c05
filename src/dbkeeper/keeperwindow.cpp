/*
 * Provides the frameless, fixed-size window for the keeper and also serves as its KeeperUi. The
 * constructor lays out a drawn picture, a title and three buttons, plus an overlay label kept
 * outside the layout. Clicks go to the window's own Keeper, which calls back into saveFile,
 * openFile, confirm, information, error and busy. When fileHook or messageHook is set, it answers
 * instead of the Qt dialogs, so a test can script every prompt without a screen.
 */
#include "dbkeeper/keeperwindow.h"

#include <QApplication>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {
// The window's picture: drawn, so the program ships no image file.
QPixmap picture()
{
    QPixmap p(200, 180);
    QPainter g(&p);
    QLinearGradient bg(0, 0, 0, 180);
    bg.setColorAt(0, QColor(0x2f, 0x52, 0x80));
    bg.setColorAt(1, QColor(0x8f, 0xb0, 0xd8));
    g.fillRect(p.rect(), bg);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(QPen(Qt::white, 3));
    g.setBrush(QColor(255, 255, 255, 60));
    // Three ellipses 30 pixels apart (tops at y 40, 70 and 100), joined by the side lines at x 50
    // and 150 from y 55 to 115.
    for (int i = 0; i < 3; ++i)
        g.drawEllipse(QRectF(50, 40 + i * 30, 100, 30));
    g.drawLine(50, 55, 50, 115);
    g.drawLine(150, 55, 150, 115);
    return p;
}
} // namespace

TForm1::TForm1(SqlRunner &runner, const KeeperSettings &settings, QWidget *parent)
    : QWidget(parent, Qt::FramelessWindowHint), m_keeper(runner, *this, settings)
{
    setObjectName(QStringLiteral("TForm1"));
    setWindowTitle(QStringLiteral("朔嘉数据管理"));
    setFixedSize(600, 220);
    auto *image = new QLabel;
    image->setObjectName(QStringLiteral("Image1"));
    image->setPixmap(picture());
    auto *title = new QLabel(QStringLiteral("数据备份及恢复"));
    QFont f = title->font();
    f.setPointSize(f.pointSize() + 8);
    f.setBold(true);
    title->setFont(f);
    auto button = [this](const char *name, const QString &caption) {
        auto *b = new QPushButton(caption);
        b->setObjectName(QString::fromLatin1(name));
        b->setMinimumHeight(34);
        return b;
    };
    QPushButton *backup = button("btnbackup", QStringLiteral("备份数据"));
    QPushButton *restore = button("btnrestore", QStringLiteral("恢复数据"));
    QPushButton *quit = button("btnexit", QStringLiteral("退出管理"));
    // The panel is a child of the window but not in the layout; its fixed geometry centres it on
    // the 600x220 window: 150+300/2 = 300 and 85+50/2 = 110.
    m_panel = new QLabel(this);
    m_panel->setObjectName(QStringLiteral("Panel3"));
    m_panel->setAlignment(Qt::AlignCenter);
    m_panel->setFrameShape(QFrame::Panel);
    m_panel->setAutoFillBackground(true);
    m_panel->setGeometry(150, 85, 300, 50);
    m_panel->hide();

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(backup);
    buttons->addWidget(restore);
    buttons->addWidget(quit);
    auto *right = new QVBoxLayout;
    right->addWidget(title);
    right->addStretch();
    right->addLayout(buttons);
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(image);
    layout->addLayout(right, 1);
    connect(backup, &QPushButton::clicked, this, [this] { m_keeper.backup(); });
    connect(restore, &QPushButton::clicked, this, [this] { m_keeper.restore(); });
    connect(quit, &QPushButton::clicked, this, &QWidget::close);
    // Subtracting half the fixed size (300, 110) puts the window's centre on the centre of the
    // available screen area.
    if (const QScreen *s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - QPoint(300, 110));
}

QString TForm1::saveFile(const QString &proposed)
{
    if (fileHook)
        return fileHook(proposed);
    // DontConfirmOverwrite leaves the overwrite question to Keeper::backup, which asks its own
    // confirm and then writes under freshName.
    return QFileDialog::getSaveFileName(this, QString(), proposed, QString(), nullptr, QFileDialog::DontConfirmOverwrite);
}

QString TForm1::openFile()
{
    // An opened file has no proposed name, so the hook receives an empty string here.
    if (fileHook)
        return fileHook(QString());
    return QFileDialog::getOpenFileName(this);
}

bool TForm1::confirm(const QString &text, bool warning)
{
    // The hook's return value is the answer here, while information and error ignore it.
    if (messageHook)
        return messageHook(text);
    QMessageBox box(warning ? QMessageBox::Warning : QMessageBox::Question, QStringLiteral("提示"), text,
                    QMessageBox::Ok | QMessageBox::Cancel, this);
    box.button(QMessageBox::Ok)->setText(QStringLiteral("确定"));
    box.button(QMessageBox::Cancel)->setText(QStringLiteral("取消"));
    return box.exec() == QMessageBox::Ok;
}

void TForm1::information(const QString &text)
{
    if (messageHook) {
        messageHook(text);
        return;
    }
    QMessageBox::information(this, QStringLiteral("提示"), text);
}

void TForm1::error(const QString &text)
{
    if (messageHook) {
        messageHook(text);
        return;
    }
    QMessageBox::critical(this, QStringLiteral("提示"), text);
}

void TForm1::busy(const QString &text)
{
    m_panel->setText(text);
    // Empty text hides the panel. raise keeps it above the laid-out widgets. repaint draws at once
    // rather than at the next event-loop turn, which may not come between the busy calls inside
    // one backup() or restore().
    m_panel->setVisible(!text.isEmpty());
    m_panel->raise();
    repaint();
}
