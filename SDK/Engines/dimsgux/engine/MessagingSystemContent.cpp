// The engine's content library.
#include "dimsgux/engine/MessagingSystem.h"

#include "content/DAM.h"
#include "nvxvka/base/Guarded.h"

IDAM* CMessagingSystem::CreateDAM()
{
    if (!m_dam && Engine())
        Guarded([&] { m_dam = CDAM::Create(*Engine(), KeepAlive(), &m_sink).release(); });
    return m_dam;
}

void CMessagingSystem::DetachDAM() { m_dam = nullptr; }
