// The check for updates, and the jobs that wait to be installed.
#include "dimsgux/engine/MessagingSystem.h"

bool CMessagingSystem::CheckForUpdates(HWND) { return false; }

int CMessagingSystem::RunPendingInstalls(unsigned, HWND) { return kVkaFailure; }

int CMessagingSystem::GetZIRJobState(const wchar_t*) { return -1; }
