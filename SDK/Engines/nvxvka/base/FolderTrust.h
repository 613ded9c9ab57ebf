// Whether a folder in the user's roaming profile is the user's own: one that nobody but the user, the system and the
// administrators could have written. The engine keeps the user's caches and policy only in such folders.
#pragma once

#include "nvxvka/base/WStringEx.h"

#include <windows.h>

#include <optional>

// Why somebody other than the user, the system or the administrators could have written what a folder with this
// security descriptor holds, as a text for the log; nothing when nobody else could. The descriptor must hold the owner
// and the access list.
//
// The owner must be the user, SYSTEM or Administrators. No entry of the access list may grant any other SID a right
// that adds, changes, deletes or renames what the folder holds (add a file or a subfolder, delete a child), sets a
// reparse point on it (write data or attributes), or changes its rights or its owner. An entry that only passes down to
// what is made later counts as if it applied, since what the engine makes in the folder gets it; CREATOR OWNER alone is
// harmless there, as it passes down as whoever makes the new file. Entries that deny are not counted, whatever their
// place, and an entry whose SID cannot be read counts for any SID. A missing access list lets everybody in.
std::optional<WStringEx> WhyOthersCouldWrite(PSECURITY_DESCRIPTOR descriptor, PSID user);

// Judges each level from the user's roaming application data down to the folder, through handles, once in the process
// for each folder; any thread may call. Answers whether the engine may keep the user's files there in this run.
//
// Each level is opened relative to the one above it and must be no link: it must be no reparse point and must really
// lie in the folder above it. Its descriptor, read through that handle, must pass WhyOthersCouldWrite. The roaming
// application data itself is taken where the system names it, wherever that leads, and is judged by its rights alone.
// A level that is missing ends the judgement with a yes: what the engine makes there, it makes in a folder of the
// user's own.
//
// A level that fails below "Nuvix", or the folder itself when it lies elsewhere in the profile, is moved aside whole,
// by one rename through the folder above it, to "<name>.set-aside-<a new GUID>"; nothing in it is read, and it is made
// anew with the rights that the folder above passes down. The log names both and says why. When "Nuvix", the roaming
// application data or any other level fails, or a level cannot be opened or moved aside, the answer is no and the log
// has an error that names the folder and the section of the security guide that tells what to do.
bool SecureUserFolder(const CString& folder);
