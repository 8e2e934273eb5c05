/*
 * Login dialog. prepare() starts the animation and fills the operator list, so the list stays
 * empty until it runs. Choosing an operator writes his number and name into the session. login()
 * checks the password through Operators::login and, on success, reads his granted codes before
 * accepting, so grantedCodes() is filled only after a successful login.
 */
#include "admin/ui/logindialog.h"

#include "core/connection.h"
#include "admin/operators.h"
#include "admin/permissions.h"
#include "core/prompt.h"
#include "core/session.h"
#include "core/settings.h"
#include "widgets/keys.h"

#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMovie>
#include <QPushButton>
#include <QVBoxLayout>

TXT_dlFrm::TXT_dlFrm(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint)
{
    setWindowTitle(QStringLiteral("准备登陆……"));
    m_picture = new QLabel;
    m_picture->setObjectName(QStringLiteral("Image1"));
    m_picture->setAlignment(Qt::AlignCenter);
    auto *lab = new QLabel(QStringLiteral("For Win2000/2003/XP/Vista/Win7"));
    lab->setObjectName(QStringLiteral("lab"));
    lab->setAlignment(Qt::AlignRight);
    lab->setStyleSheet(QStringLiteral("color: gray"));

    m_operators = new QComboBox;
    m_operators->setObjectName(QStringLiteral("DBLC"));
    m_operators->setMaxVisibleItems(16);
    m_operators->setMinimumWidth(200);
    m_password = new QLineEdit;
    m_password->setObjectName(QStringLiteral("edtmm"));
    m_password->setEchoMode(QLineEdit::Password);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("操 作 员："), m_operators);
    form->addRow(QStringLiteral("登陆密码："), m_password);

    auto *ok = new QPushButton(QStringLiteral("登录"));
    ok->setObjectName(QStringLiteral("btnlogin"));
    auto *cancel = new QPushButton(QStringLiteral("取消"));
    cancel->setObjectName(QStringLiteral("btncancel"));
    // Neither button is an auto-default button, so Enter does not press one by default.
    ok->setAutoDefault(false);
    cancel->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_picture);
    layout->addWidget(lab);
    layout->addLayout(form);
    layout->addLayout(buttons);

    // Every index change, even before any password is checked, writes the picked operator into the
    // session.
    connect(m_operators, &QComboBox::currentIndexChanged, this, &TXT_dlFrm::operatorPicked);
    // Typing in the closed list searches it and stays there; Enter moves on to the password.
    connect(ok, &QPushButton::clicked, this, &TXT_dlFrm::login);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    new EnterNavigation({m_operators, m_password}, ok, this);
}

bool TXT_dlFrm::prepare()
{
    const QString gif = AppSettings::shippedFile(QStringLiteral("jdt.gif"));
    try {
        // A missing animation file is raised as SqlError, so it ends in the same message as a
        // failed operator query.
        if (!QFileInfo::exists(gif))
            throw SqlError(QStringLiteral("jdt.gif missing"));
        m_movie = new QMovie(gif, QByteArray(), this);
        m_picture->setMovie(m_movie);
        m_movie->start();
        m_password->clear();
        const QList<QVariantList> rows =
            Sql::rows(Connection::database(), QStringLiteral("SELECT xh, czy FROM czytab ORDER BY xh"));
        // Signals stay off while the list is rebuilt, so clearing and filling it write nothing
        // into the session.
        m_operators->blockSignals(true);
        m_operators->clear();
        for (const QVariantList &r : rows) {
            const QString xh = r.at(0).toString().trimmed();
            // Each item is shown as "xh  name"; its item data holds xh, and role UserRole + 1
            // holds the name.
            m_operators->addItem(xh + QStringLiteral("  ") + r.at(1).toString().trimmed(), xh);
            m_operators->setItemData(m_operators->count() - 1, r.at(1).toString().trimmed(), Qt::UserRole + 1);
        }
        // Nobody preselected: Enter twice must not log in as the administrator.
        m_operators->setCurrentIndex(-1);
        m_operators->blockSignals(false);
        m_operators->setFocus();
        return true;
    } catch (const SqlError &) {
        Prompt::information(QStringLiteral("缺失文件，请重新安装后使用。"));
        return false;
    }
}

void TXT_dlFrm::operatorPicked(int index)
{
    // An index of -1 comes from an empty or unselected list and leaves the session untouched.
    if (index < 0)
        return;
    Session::instance().currentOperatorNo = m_operators->itemData(index).toString().trimmed();
    Session::instance().currentOperatorName = m_operators->itemData(index, Qt::UserRole + 1).toString().trimmed();
}

void TXT_dlFrm::login()
{
    // With no operator picked, the login button does nothing.
    if (m_operators->currentIndex() < 0)
        return;
    const QString xh = m_operators->currentData().toString().trimmed();
    switch (Operators::login(Connection::database(), xh, m_password->text())) {
    case Operators::LoginResult::NoSuchUser:
        Prompt::information(QStringLiteral("用户不存在。"));
        return;
    case Operators::LoginResult::WrongPassword:
        Prompt::information(QStringLiteral("密码错误。"));
        m_password->selectAll();
        m_password->setFocus();
        return;
    // No prompt is shown here; the dialog simply stays open.
    case Operators::LoginResult::Failed:
        return;
    case Operators::LoginResult::Ok:
        break;
    }
    try {
        // If the codes cannot be read, the dialog stays open without a message even though the
        // password matched.
        m_granted = Permissions::granted(Connection::database(), xh);
    } catch (const SqlError &) {
        return;
    }
    accept();
}
