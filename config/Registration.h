// What the rest of this folder needs of the registered start-up object and the injected provider.
#pragma once

#include "NvxStartup.h"

#include <optional>

// Withdraws a start-up object that is being destroyed, if it is the registered one.
void ForgetStartup(IAppStartup& startup) noexcept;

// The host's answer; none while there is no start-up object to ask.
std::optional<CString> ApplicationFolderName();

// The provider's answer; none when it leaves the choice to us.
std::optional<CString> ProvidedLanguageFolder();
