#include "IOHandler.h"

#include "Network.h"
#include "SocketUtils.h"

IOHandler::IOHandler(uint32_t interestMask) : m_events((interestMask & ~EV_MAY_DELETE) | EV_MAY_DELETE)
{
    CNetwork::instance()->addHandler(this);
}

IOHandler::~IOHandler()
{
    unsubscribeAllNetMessages(this);
    closeSocket(m_socket);
}

void IOHandler::close()
{
    CAutoLock guard(m_lock);
    clearEvents();
    closeSocket(m_socket);
}

void IOHandler::setMayDelete(bool allowed)
{
    if (allowed)
        m_events.fetch_or(EV_MAY_DELETE);
    else
        m_events.fetch_and(~EV_MAY_DELETE);
}
