#include "Addresses.h"
#include "tests/content/ContentService.h"
#include "tests/support/ImportPatch.h"

#include <wininet.h>

#include <filesystem>
#include <regex>

extern void* g_tempFileImport asm("__imp_GetTempFileNameW");

using namespace test;

namespace
{
// How many files for a server's answer may still be made, as when the temporary folder fills up after those.
int g_answerFilesLeft = 0;

UINT WINAPI AnswerFilesRunOut(const wchar_t* folder, const wchar_t* prefix, UINT unique, wchar_t* name)
{
    static const auto make = FindExport<decltype(&GetTempFileNameW)>(GetModuleHandleW(L"kernel32"), "GetTempFileNameW");
    if (std::wstring_view(prefix) == L"srv" && g_answerFilesLeft-- <= 0)
    {
        SetLastError(ERROR_DISK_FULL);
        return 0;
    }
    return make(folder, prefix, unique, name);
}

constexpr char kMirror[] = "addAssetToCategory";

struct Transfers : ContentTest
{
    Transfers()
    {
        WriteBytes(file, "picture");
        std::filesystem::create_directory(folder);
    }

    int Download(const std::string& target, bool async = false)
    {
        return dam->DownloadFile(server.Url(target).c_str(), false, folder.c_str(), async);
    }

    std::wstring file = Path(L"R&D.v2.png");
    std::wstring folder = Path(L"Downloads");
};

// Each test runs once on the caller's thread and once on a worker.
struct EitherWay : Transfers, testing::WithParamInterface<bool>
{
    EitherWay()
    {
        sink.during = [this](const std::wstring& call) {
            if (call == L"OnDownloadProgress(100)")
                sizeAtCompletion = ReadBytes(folder + L"\\a.png").size();
            reporter = GetCurrentThreadId();
        };
    }
    ~EitherWay() override { dam.reset(); }

    const bool async = GetParam();
    std::atomic<DWORD> reporter = 0;
    std::atomic<size_t> sizeAtCompletion = 0;
};
INSTANTIATE_TEST_SUITE_P(Transfers, EitherWay, testing::Bool());

std::string Attribute(const std::string& label, const std::string& type, const std::string& value)
{
    return "<attribute>\n<label type=\"soapenc:string\">" + label + "</label>\n<value type=\"soapenc:" + type + "\">" +
           value + "</value>\n</attribute>\n";
}
} // namespace

TEST_F(Transfers, AnUploadSendsTheFileAndThenImportsIt)
{
    SignIn(L"ann");
    ASSERT_EQ(dam->UploadFile(file.c_str(), 11, false), kVkaSuccess);

    const HttpRequest upload = server.Requests(kUploadPath).at(0);
    const std::string name = Between(upload.body, "filename=\"", "\"");
    const std::string part = "--0dq4UmaoBY/vYzTEf1hrbPGg9fc=\r\nContent-Disposition: form-data; name=";
    EXPECT_TRUE(std::regex_match(name, std::regex("[0-9A-F]{12}[0-9a-f]{4}[0-9A-F]{16}\\.png"))) << name;
    EXPECT_EQ(upload.Header("Content-Type"), "multipart/form-data; boundary=0dq4UmaoBY/vYzTEf1hrbPGg9fc=");
    EXPECT_EQ(upload.body, part + "\"Filename\"\r\n\r\n" + name + "\r\n" + part + "\"sessionKey\"\r\n\r\ns3cr3t\r\n" +
                               part + "\"Filedata\"; filename=\"" + name +
                               "\"\r\nContent-Type: application/octet-stream\r\n\r\npicture\r\n" + part +
                               "\"Upload\"\r\n\r\nSubmit Query\r\n--0dq4UmaoBY/vYzTEf1hrbPGg9fc=--");

    const std::string import = server.Requests(kImportPath).at(0).body;
    const std::string date = Between(import, "date_of_upload</label>\n<value type=\"soapenc:string\">", "<");
    EXPECT_TRUE(std::regex_match(date, std::regex("(0[1-9]|1[0-2])/[0-3][0-9]/2[0-9]{3}"))) << date;
    std::string attributes =
        Attribute("file_extension", "string", "png") + Attribute("original_file_name", "string", "R&amp;D.v2.png") +
        Attribute("date_of_upload", "string", date) + Attribute("owner_nickname", "string", "Sam") +
        Attribute("owner_profile_id", "string", "ann") + Attribute("entitlement", "string", "standard") +
        Attribute("owner_type", "string", "user");
    for (const char* counter : {"hotness_calculated_rate", "net_rating", "TotalFlagged_brokenfile",
                                "TotalFlagged_copyright", "TotalFlagged_objectionable", "TotalFlagged_wrongcategory",
                                "total_downloads", "total_favourites", "total_rating"})
        attributes += Attribute(counter, "int", "0");
    EXPECT_EQ(import,
              R"(<SOAP-ENV:Envelope xmlns:SOAP-ENV="http://schemas.xmlsoap.org/soap/envelope/" )"
              R"(xmlns:xsd="http://www.w3.org/2001/XMLSchema" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">)"
              R"(<SOAP-ENV:Body SOAP-ENV:encodingStyle="http://schemas.xmlsoap.org/soap/encoding/">)"
              R"(<ns0:importAsset xmlns:ns0=")" +
                  Narrow(Addresses::kImportNamespace) +
                  R"("><in0 xsi:type="xsd:string">s3cr3t</in0><in1 xsi:type="xsd:string">)" + name +
                  R"(</in1><in2 xsi:type="xsd:int">11</in2><in3 xsi:type="xsd:int">1</in3>)"
                  R"(<in4 SOAP-ENC:arrayType="tns1:LabelValueBean[]" xsi:type="SOAP-ENC:Array" )"
                  R"(xmlns:SOAP-ENC="http://schemas.xmlsoap.org/soap/encoding/" xmlns:tns1=")" +
                  Narrow(Addresses::kImportBeanNamespace) + "\">\n" + attributes +
                  Attribute("version_added_in", "string", " ") +
                  "</in4></ns0:importAsset></SOAP-ENV:Body>\n</SOAP-ENV:Envelope>");
}

TEST_F(Transfers, AFileWithoutAnExtensionGetsNoneAndAMissingOneIsNotSent)
{
    for (const std::wstring& missing : {Path(L"missing.png"), folder, std::wstring()})
        EXPECT_EQ(dam->UploadFile(missing.c_str(), 11, true), kVkaFailure);
    EXPECT_TRUE(server.Requests(kUploadPath).empty());

    WriteBytes(Path(L"v1.0\\notes"), "");
    ASSERT_EQ(dam->UploadFile(Path(L"v1.0\\notes").c_str(), 11, false), kVkaSuccess);
    EXPECT_EQ(Between(server.Requests(kUploadPath).at(0).body, "filename=\"", "\"").size(), 32u);
    EXPECT_TRUE(Holds(server.Requests(kImportPath).at(0).body, Attribute("file_extension", "string", "")));
}

TEST_P(EitherWay, ANewAssetIsReportedAndMirrored)
{
    Tree();
    service.On(kMirror, Refusal(kMirror, 3001));
    EXPECT_EQ(dam->UploadFile(file.c_str(), 11, async), kVkaSuccess);
    ASSERT_TRUE(WaitUntil([&] { return !service.Calls(kMirror).empty() && NoResponseFiles(); }));

    EXPECT_EQ(sink.Calls().back(), L"OnUploadProgress(100, 77)");
    EXPECT_EQ(reporter != GetCurrentThreadId(), async);
    EXPECT_TRUE(Holds(service.Calls(kMirror).at(0).body, "<assetId>77</assetId><categoryId>211</categoryId>"));
}

TEST_P(EitherWay, AFailedUploadOrImportIsReported)
{
    const struct
    {
        const char* path;
        HttpReply reply;
        int result;
    } cases[] = {
        {kImportPath, {.body = "<r><importAssetReturn>0</importAssetReturn></r>"}, -1},
        {kImportPath, {.body = "<r/>"}, -1},
        {kImportPath, {.body = "not XML"}, 46},
        {kImportPath, {.status = 500}, -1},
        {kUploadPath, {.body = "<exogen>Done</exogen>"}, -1},
        {kUploadPath, {.body = "<r/>"}, 47},
        {kUploadPath, {.body = "not XML"}, 46},
    };
    std::ptrdiff_t failures = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.reply.body);
        server.On(c.path, c.reply);
        EXPECT_EQ(dam->UploadFile(file.c_str(), 11, async), async ? kVkaSuccess : c.result);
        ++failures;
        ASSERT_TRUE(WaitUntil([&] {
            return std::ranges::count(sink.Calls(), L"OnUploadProgress(-1, 0)") == failures && NoResponseFiles();
        }));
    }
    EXPECT_EQ(server.Requests(kImportPath).size(), 4u);
}

// The file is not sent when the import that would follow it has no file for its answer. The first upload begins the
// session, so that the second makes no file but those of its own two requests.
TEST_P(EitherWay, AnUploadWhoseImportCannotBeSentSendsNothing)
{
    ASSERT_EQ(dam->UploadFile(file.c_str(), 11, false), kVkaSuccess);
    ASSERT_EQ(server.Requests(kUploadPath).size(), 1u);
    g_answerFilesLeft = 1;
    {
        const ImportPatch runningOut(g_tempFileImport, AnswerFilesRunOut);
        EXPECT_EQ(dam->UploadFile(file.c_str(), 11, async), async ? kVkaSuccess : kVkaFailure);
    }
    EXPECT_LT(g_answerFilesLeft, 0);
    ASSERT_TRUE(WaitUntil(
        [&] { return std::ranges::count(sink.Calls(), L"OnUploadProgress(-1, 0)") == 1 && NoResponseFiles(); }));
    EXPECT_EQ(server.Requests(kUploadPath).size(), 1u);
    EXPECT_EQ(server.Requests(kImportPath).size(), 1u);
}

TEST_F(Transfers, TheHostCanStopAnUpload)
{
    sink.progressAnswer = 123;
    EXPECT_EQ(dam->UploadFile(file.c_str(), 11, false), 123);
    EXPECT_TRUE(server.Requests(kImportPath).empty());
}

TEST_F(Transfers, MirrorStepsRunBesideTheCallersCategoryCalls)
{
    constexpr size_t kUploads = 6;
    Tree();
    for (size_t upload = 0; upload < kUploads; ++upload)
        ASSERT_EQ(dam->UploadFile(file.c_str(), 11, true), kVkaSuccess);

    EXPECT_TRUE(WaitUntil([&] {
        wchar_t buffer[1024];
        size_t size = std::size(buffer);
        EXPECT_EQ(dam->GetCategoryXML(buffer, &size), kVkaSuccess);
        return service.Calls(kMirror).size() == kUploads;
    }));
}

TEST_P(EitherWay, ADownloadReportsItsProgress)
{
    const std::string content(100'000, 'x');
    server.On("/files/a.png", {.body = content});
    EXPECT_EQ(Download("/files/a.png?v=1/2", async), kVkaSuccess);
    ASSERT_TRUE(WaitUntil([&] { return sizeAtCompletion == content.size(); }));
    EXPECT_EQ(server.Requests("/files/a.png").at(0).target, "/files/a.png?v=1/2?sessionKey=s3cr3t");
    EXPECT_GT(sink.Calls().size(), 2u);
    EXPECT_EQ(reporter != GetCurrentThreadId(), async);

    server.On("/files/a.png", {.body = "another", .fault = HttpFault::ShortBody});
    EXPECT_EQ(Download("/files/a.png", async), async ? kVkaSuccess : kVkaFailure);
    EXPECT_TRUE(sink.WaitFor(L"OnDownloadProgress(-1)"));
    EXPECT_EQ(ReadBytes(folder + L"\\a.png"), content);

    server.On("/files/a.png", {.body = "short", .announceLength = false});
    EXPECT_EQ(Download("/files/a.png", async), kVkaSuccess);
    EXPECT_TRUE(WaitUntil([&] { return sizeAtCompletion == 5; }));
}

TEST_F(Transfers, ADownloadLeavesNoSessionKeyInTheInternetCache)
{
    server.On("/a.png", {.body = "picture"});
    ASSERT_EQ(Download("/a.png"), kVkaSuccess);

    DWORD size = 0;
    EXPECT_FALSE(GetUrlCacheEntryInfoW(server.Url("/a.png?sessionKey=s3cr3t").c_str(), nullptr, &size));
    EXPECT_EQ(GetLastError(), DWORD{ERROR_FILE_NOT_FOUND});
}

TEST_F(Transfers, ADownloadStaysInItsFolder)
{
    server.On("*", {.body = "picture"});
    for (const char* target : {"/files/", "/files/..", "/files/..\\up.png", "/files/a.png:stream", "/files/NUL"})
        EXPECT_EQ(Download(target), kVkaFailure) << target;
    EXPECT_EQ(dam->DownloadFile(server.Url("/a.png").c_str(), false, nullptr, false), kVkaFailure);
    EXPECT_EQ(dam->DownloadFile(nullptr, false, folder.c_str(), false), kVkaFailure);

    EXPECT_TRUE(std::filesystem::is_empty(folder));
    EXPECT_FALSE(Exists(Path(L"up.png")));
}

TEST_F(Transfers, AListIsDownloadedUpToItsFirstFailure)
{
    for (const char* path : {"/a", "/b", "/c"})
        server.On(path, {.body = path});
    const std::wstring list =
        server.Url("/a") + L"||" + server.Url("/b") + L"|" + server.Url("/missing") + L"|" + server.Url("/c");

    EXPECT_EQ(dam->DownloadFiles(L"", false, folder.c_str(), false), kVkaSuccess);
    EXPECT_EQ(dam->DownloadFiles(list.c_str(), false, folder.c_str(), false), kVkaFailure);
    EXPECT_EQ(ReadBytes(folder + L"\\a") + ReadBytes(folder + L"\\b"), "/a/b");
    EXPECT_TRUE(server.Requests("/c").empty());
}
