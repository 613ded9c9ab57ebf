// The engine's windows and dialogs.
#include "dimsgux/engine/MessagingSystem.h"

HWND CMessagingSystem::CreateHTMLWindow(const RECT*, HWND, const wchar_t*) { return nullptr; }

HWND CMessagingSystem::CreateMessageCenterWindow(const RECT*, HWND) { return nullptr; }

HWND CMessagingSystem::ShowMessageArchive(const RECT*, HWND, const wchar_t*) { return nullptr; }

HWND CMessagingSystem::ShowMessageCenter(const RECT*, HWND, const wchar_t*, const wchar_t*) { return nullptr; }

void CMessagingSystem::DestroyArchiveWindow() {}

void CMessagingSystem::DestroyMessageCenterWindow() {}

void CMessagingSystem::DestroyHTMLWindow() {}

void CMessagingSystem::DestroyMessageWindow() {}

void CMessagingSystem::SetCategory(const wchar_t*) {}

void CMessagingSystem::SetMsgRotation(bool) {}

int CMessagingSystem::ShowArchiveDialog(HWND, const wchar_t*, const wchar_t*, const wchar_t*) { return 0; }

bool CMessagingSystem::IsResourceCenterScheduled(unsigned) { return false; }

int CMessagingSystem::InvokeResourceCenter(const wchar_t*, unsigned, HWND) { return kVkaFailure; }
