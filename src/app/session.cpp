/*
 * One Session, created on the first instance() call and shared by every later caller.
 */
#include "app/session.h"

Session &Session::instance()
{
    static Session s;
    return s;
}
