// The texts that make a SOAP request to the content library. An operation is a row of data; what differs from call to
// call is who asks and with which arguments.
#pragma once

#include "CString.h"

#include <span>

class CDamAuthenticationInfo;

// Whom a request comes from. An operation names in its headers those of the values that it lists.
struct DamCaller
{
    static DamCaller Of(const CDamAuthenticationInfo& session);

    CString licenseId = {};
    CString subscriptionId = {};
    CString profileId = {};
    CString sessionKey = {};
    CString productVersion = {};
};

struct DamHeader
{
    const wchar_t* name;
    CString DamCaller::*value;
    bool quoted = false; // the service expects the quotes for some operations and not for others
};

enum class DamEnvelope
{
    Plain,
    WithPrologue,
    Authentication, // the account service's kind, which has the prologue too
};

struct DamOperation
{
    const wchar_t* name;              // of the dump files
    const wchar_t* element;           // of the body; the answer's has "Response" appended
    const wchar_t* wrapper = nullptr; // an element between that one and the arguments
    DamEnvelope envelope = DamEnvelope::Plain;
    const wchar_t* method = nullptr; // without one, "SOAPAction" is the only header
    std::span<const DamHeader> headers = {};
    const wchar_t* tag = nullptr;       // in the performance log: of the call,
    const wchar_t* readerTag = nullptr; // and of the reading of its answer
};

// An operation's arguments as a row of elements, whose values are escaped here.
class DamArguments
{
public:
    // The profile id and the session key, with which most operations begin.
    static DamArguments Of(const CDamAuthenticationInfo& session);

    DamArguments& Text(const wchar_t* name, const CString& value);
    DamArguments& Number(const wchar_t* name, int value);
    DamArguments& Flag(const wchar_t* name, bool value);
    DamArguments& Items(const wchar_t* name, std::span<const CString> values);

    const CString& Xml() const noexcept { return m_xml; }

private:
    CString m_xml;
};

CString BuildDamHeaders(const DamOperation& operation, const DamCaller& caller);
CString BuildDamEnvelope(const DamOperation& operation, const DamArguments& arguments);

// An address on the built-in host of the content library. The path starts with a slash.
CString BuiltInContentURL(const wchar_t* path);
