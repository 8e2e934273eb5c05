/*
 * Limits a line edit to unsigned decimal text through a validator, starts it at "0", and clears or
 * restores that zero as focus enters or leaves; isNumber checks more strictly, and allNumbers
 * applies it to a dialog's editable fields.
 */
#include "widgets/numberedit.h"

#include "core/money.h"
#include "core/prompt.h"

#include <QRegularExpressionValidator>

NumberEdit::NumberEdit(int decimals, QWidget *parent) : QLineEdit(parent)
{
    // A negative decimals allows any number of digits after the point; e.g. 2 accepts "12.34" but
    // not "12.345".
    const QString pattern = decimals < 0 ? QStringLiteral("\\d*\\.?\\d*") : QStringLiteral("\\d*\\.?\\d{0,%1}").arg(decimals);
    setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), this));
    setText(QStringLiteral("0"));
    setAlignment(Qt::AlignRight);
}

void NumberEdit::setValue(double v)
{
    QString t = QString::number(v, 'f', 6); // exact to six places: an edit field must not round what it saves
    // Trailing zeros, then a bare point, are chopped only while a point remains: 2.500000 becomes
    // 2.5 and 3.000000 becomes 3.
    while (t.contains(QLatin1Char('.')) && (t.endsWith(QLatin1Char('0')) || t.endsWith(QLatin1Char('.'))))
        t.chop(1);
    setText(t);
}

void NumberEdit::setAmount(double v) { setText(Money::text(v)); }

bool NumberEdit::isNumber() const
{
    static const QRegularExpression number(QStringLiteral("^-?(\\d+\\.?\\d*|\\.\\d+)$"));
    // Commas are stripped first, so grouped text such as "1,234.50" still counts as a number.
    const QString t = text().trimmed().remove(QLatin1Char(','));
    return t.isEmpty() || number.match(t).hasMatch();
}

bool NumberEdit::allNumbers(QWidget *dialog)
{
    for (NumberEdit *e : dialog->findChildren<NumberEdit *>())
        if (e->isEnabled() && !e->isReadOnly() && e->isVisibleTo(dialog) && !e->isNumber()) {
            Prompt::information(QStringLiteral("请输入正确的数字。"));
            e->setFocus();
            e->selectAll();
            return false;
        }
    return true;
}

void NumberEdit::focusInEvent(QFocusEvent *e)
{
    if (!isReadOnly() && value() == 0) // "0" or "0.00": the field is ready for the figure
        clear();
    QLineEdit::focusInEvent(e);
}

void NumberEdit::focusOutEvent(QFocusEvent *e)
{
    if (text().isEmpty())
        setText(QStringLiteral("0"));
    QLineEdit::focusOutEvent(e);
}
