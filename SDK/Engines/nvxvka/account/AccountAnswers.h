// Reading the account service's answers. A null document stands for an answer that is not XML.
#pragma once

#include "nvxvka/account/VKAAccountInfo.h"
#include "nvxvka/base/FunctionsReturn.h"
#include "platform/Dom.h"

// Both answer whether the service accepted the user. An empty user id is taken from the answer.
bool ParseAuthenticateResponse(IXMLDOMNode* answer, const CString& userId, CVKAAccountInfo& account);
bool ParseSignInResponse(IXMLDOMNode* answer, CVKAAccountInfo& account);

// The result of createAccount.
eVKA_FUNCTIONS_RETURN ParseResponse(IXMLDOMNode* answer);

bool IsSoapFault(IXMLDOMNode* answer);

// The result for an answer that never came or cannot be understood.
void SetUnexpectedError(CVKAAccountInfo& account);
