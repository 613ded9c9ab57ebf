// The engine's content library.
#include "dimsgux/engine/MessagingSystem.h"

IDAM* CMessagingSystem::CreateDAM() { return nullptr; }

void CMessagingSystem::DetachDAM() {}
