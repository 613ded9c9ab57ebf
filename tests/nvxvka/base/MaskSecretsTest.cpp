#include "nvxvka/base/MaskSecrets.h"

#include "tests/support/Printers.h"

TEST(MaskSecrets, HidesEveryShapeOfSecret)
{
    const struct
    {
        const char* text;
        const char* masked;
    } cases[] = {
        {"u?password=a b\"c&x=1&PASSWORD=d", "u?password=***&x=1&PASSWORD=***"},
        {"u?password='a'b&x=1", "u?password='***"},
        {"u?newPassword=a\r\nnext", "u?newPassword=***\r\nnext"},
        {"u?next=v%3Fpassword%3Da&x", "u?next=v%3Fpassword%3D***&x"},
        {"<a u=\"u?q=1?sessionKey=k\" b=\"1\"/>", "<a u=\"u?q=1?sessionKey=***\" b=\"1\"/>"},
        {"<r userId=\"me\" password=\"a&quot;'b\" hash = 'h'/>", "<r userId=\"me\" password=\"***\" hash = '***'/>"},
        {"<r userId=\"password\" password=\"password\"/>", "<r userId=\"password\" password=\"***\"/>"},
        {"&lt;r hash=&quot;h&quot;/&gt;", "&lt;r hash=&quot;***&quot;/&gt;"},
        {"<sessionKey>k</sessionKey><id>1</id>", "<sessionKey>***</sessionKey><id>1</id>"},
        {"<n:sessionKey hash=\"h\">\nk\n</n:sessionKey>", "<n:sessionKey hash=\"***\">***</n:sessionKey>"},
        {"<password><![CDATA[a</b]]></password>", "<password>***</password>"},
        {"<sessionKey>cut sho", "<sessionKey>***"},
        {"profileId:\"1\"\nsessionKey:k 1\nmethod:m", "profileId:\"1\"\nsessionKey:***\nmethod:m"},
        {R"({"password": "a\", b", "n": 1})", R"({"password": "***", "n": 1})"},
        {"name=\"sessionKey\"\r\n\r\nk\r\n--b", "name=\"sessionKey\"\r\n\r\n***\r\n--b"},
        {"https://me:p@ss@host:80/a@b", "https://me:***@host:80/a@b"},
        {"\xE6\x97\xA5\x81\xFF hash=\xC3\xA9 \x80", "\xE6\x97\xA5\x81\xFF hash=*** \x80"},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(MaskSecrets(c.text), c.masked);
        EXPECT_EQ(MaskSecrets(c.masked), c.masked);
    }
}

TEST(MaskSecrets, IsNotFooledByAValueThatPosesAsASecret)
{
    std::string many;
    for (int count = 0; count < 100; ++count)
        many += "password=";
    for (const std::string& decoy : {std::string("hash="), std::string("password=&quot;"), many})
    {
        for (const std::string& text : {"<r userId=\"" + decoy + "\" password=\"&quot; s3cret\"/>",
                                        "<id>" + decoy + "</id><password>&quot; s3cret</password>"})
            EXPECT_EQ(MaskSecrets(text).find("s3cret"), text.npos) << text;
    }
}

TEST(MaskSecrets, LeavesAllElseAlone)
{
    for (const wchar_t* text : {L"", L"password", L"wrong password for \u65E5", L"u?password=&x=1", L"<r hash=\"\"/>",
                                L"<sessionKey/><a>1</a>", L"<sessionKey /><a>1</a>", L"<hash></hash>text",
                                L"Hash::Compute", L"hashes=3", L"http://host:80/a:b@c", L"ftp://me@host:21"})
        EXPECT_EQ(MaskSecrets(text), text);
}
