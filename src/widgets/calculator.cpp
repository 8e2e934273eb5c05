/*
 * Evaluates arithmetic typed as text and shows the result live in a small dialog. A private
 * recursive-descent parser strips spaces and reads left to right with one shared index. It clears
 * a success flag on a malformed number, a missing ')', a zero divisor or leftover characters.
 * evaluate turns that failure into a 0 result with ok false. The dialog re-evaluates on every text
 * change.
 */
#include "widgets/calculator.h"

#include "core/money.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {
// A recursive descent over: sum := product (('+'|'-') product)*; product := factor (('*'|'/')
// factor)*; factor := ('-'|'+') factor | number | '(' sum ')'.
class Parser
{
public:
    explicit Parser(const QString &text) : m_s(text) { m_s.remove(QLatin1Char(' ')); }
    bool parse(double *out)
    {
        m_ok = true;
        *out = sum();
        // Success also needs the whole string consumed: "2+3)" computes 5 but stops at ')', so it
        // fails.
        return m_ok && m_i == m_s.size();
    }

private:
    QChar peek() const { return m_i < m_s.size() ? m_s.at(m_i) : QChar(); }
    double sum()
    {
        double v = product();
        while (peek() == QLatin1Char('+') || peek() == QLatin1Char('-')) {
            // Each operator is consumed before its right operand is read, so equal-precedence
            // operators fold left: 8-3-2 gives (8-3)-2 = 3.
            const bool plus = m_s.at(m_i++) == QLatin1Char('+');
            const double r = product();
            v = plus ? v + r : v - r;
        }
        return v;
    }
    double product()
    {
        double v = factor();
        while (peek() == QLatin1Char('*') || peek() == QLatin1Char('/') || peek() == QChar(u'×') || peek() == QChar(u'÷')) {
            const QChar op = m_s.at(m_i++);
            const double r = factor();
            if (op == QLatin1Char('*') || op == QChar(u'×')) {
                v *= r;
            } else {
                if (r == 0)
                    m_ok = false;
                // A zero divisor yields 0 and parsing goes on, so the index keeps advancing while
                // the result is already marked failed.
                v = r == 0 ? 0 : v / r;
            }
        }
        return v;
    }
    double factor()
    {
        if (peek() == QLatin1Char('-') || peek() == QLatin1Char('+')) {
            const bool minus = m_s.at(m_i++) == QLatin1Char('-');
            // Recursion allows stacked signs: "--4" gives 4 and "-+4" gives -4.
            const double v = factor();
            return minus ? -v : v;
        }
        if (peek() == QLatin1Char('(')) {
            ++m_i;
            const double v = sum();
            if (peek() != QLatin1Char(')'))
                m_ok = false;
            else
                ++m_i;
            return v;
        }
        const qsizetype start = m_i;
        while (m_i < m_s.size() && (m_s.at(m_i).isDigit() || m_s.at(m_i) == QLatin1Char('.')))
            ++m_i;
        bool ok = false;
        const double v = m_s.mid(start, m_i - start).toDouble(&ok);
        if (!ok)
            m_ok = false;
        return v;
    }

    QString m_s;
    qsizetype m_i = 0;
    bool m_ok = true;
};
} // namespace

double Calculator::evaluate(const QString &expression, bool *ok)
{
    double v = 0;
    *ok = Parser(expression).parse(&v);
    return *ok ? v : 0;
}

Calculator::Calculator(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("计算器"));
    m_input = new QLineEdit;
    m_input->setObjectName(QStringLiteral("edtexpr"));
    m_input->setPlaceholderText(QStringLiteral("例如 12.5*3+(4-1)/2"));
    m_result = new QLabel(QStringLiteral("= 0"));
    m_result->setObjectName(QStringLiteral("labresult"));
    m_result->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont big = m_result->font();
    big.setPointSize(big.pointSize() + 4);
    m_result->setFont(big);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_input);
    layout->addWidget(m_result);
    connect(m_input, &QLineEdit::textChanged, this, [this](const QString &t) {
        bool ok = false;
        const double v = evaluate(t, &ok);
        // While an expression is incomplete, such as "12*", the label shows "= ？" until the text
        // parses again.
        m_result->setText(ok ? QStringLiteral("= ") + Quantity::text(v) : QStringLiteral("= ？"));
    });
    resize(320, 100);
}
