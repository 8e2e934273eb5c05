/*
 * Gives every caller the one Session, created on first call.
 */
#include "core/session.h"

Session &Session::instance()
{
    static Session s;
    return s;
}
