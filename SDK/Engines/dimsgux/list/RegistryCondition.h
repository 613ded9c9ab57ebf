#pragma once

#include <string_view>

namespace NVXVKA
{
// Whether a targeting condition on the live registry holds. It is an XPath selection, in any letter case, over a
// document that is made up of the keys that it names:
//
//     /registry/regkey[@name='hklm/software/maker']                            the key exists
//     /registry/regkey[@notexist='hkcu/software/maker']                        it does not
//     /registry/regkey[@name='...']/regval[@name='build' and @value > 300]     a text or number in it matches
//     /registry/regkey[@name='...']/regval[@notexist='build']                  it exists and lacks the value
//
// A selection that is not valid throws ComError.
bool RegistryConditionHolds(std::wstring_view condition);
} // namespace NVXVKA
