#pragma once

#include <QLabel>

#include <functional>

// The red line at the top of a document dialog that says the document moved: shown as soon as
// another workstation commits a change to what the dialog holds, before the operator types on.
// `moved` asks the database (a query error counts as not moved: the write still checks).
class StaleNotice : public QLabel
{
public:
    explicit StaleNotice(std::function<bool()> moved, QWidget *parent = nullptr);
    // Looks now (after the dialog reloaded, or to test).
    void check();

private:
    std::function<bool()> m_moved;
};
