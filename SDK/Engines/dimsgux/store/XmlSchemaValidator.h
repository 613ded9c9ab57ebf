// A diagnostic that an installation can switch on: what the server sends is held against its schema, and a failure is
// shown in a message box, which blocks the calling thread. The registry key is the product's, under HKEY_LOCAL_MACHINE.
#pragma once

#include "nvxvka/base/WStringEx.h"
#include "nvxvka/base/XmlResult.h"

namespace XmlSchemaValidator
{
enum class SchemaKind
{
    Response = 0,
    Workflow = 1
};

bool IsEnabled(const wchar_t* registryKey);

// The path or URL that the registry gives, else the built-in address.
WStringEx GetSchemaLocation(const wchar_t* registryKey, SchemaKind kind);

// Whether the file is a messages answer of version 3, the only one that has a schema.
bool IsVersion3Response(const wchar_t* path);

// Shows nothing and throws nothing.
XmlResult Validate(const wchar_t* path, const wchar_t* schemaLocation);

// True only when validation is on and the server's answer, or the workflow definitions, passed.
bool ValidateFile(const wchar_t* path, const wchar_t* registryKey);
bool ValidateAsset(const wchar_t* path, const wchar_t* registryKey);
} // namespace XmlSchemaValidator
