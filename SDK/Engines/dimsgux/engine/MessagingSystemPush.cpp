// Messages that show themselves: popups and bubbles.
#include "dimsgux/engine/MessagingSystem.h"

bool CMessagingSystem::IsPushScheduleDue(IXMLDOMNode*, bool) { return false; }

bool CMessagingSystem::HasPushMessage(unsigned, unsigned) { return false; }

int CMessagingSystem::InvokePushMessage(unsigned, unsigned, HWND) { return kVkaFailure; }
