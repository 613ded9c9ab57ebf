// Uploads a file through the library, and saves the request that the server received for check_upload.py to read.
//
//     UploadProbe sync|async FILE OUTPUT
#include "tests/content/ContentService.h"

int main(int argc, char** argv)
{
    if (argc != 4)
        return 2;

    const test::Sandbox sandbox;
    const ComApartment apartment;
    const test::ContentService service;
    const test::Cores cores;
    service.Serve();
    test::RecordingSink sink;
    const Owned<IDAM> dam = CDAM::Create(cores.Map(), nullptr, &sink);

    const bool async = std::string_view(argv[1]) == "async";
    if (dam->UploadFile(test::Widen(argv[2]).c_str(), 11, async) != kVkaSuccess ||
        !sink.WaitFor(L"OnUploadProgress(100, 77)"))
        return 1;

    const test::HttpRequest request = service.server.Requests(test::kUploadPath).at(0);
    test::WriteBytes(test::Widen(argv[3]),
                     "Content-Type: " + request.Header("Content-Type").value_or("") + "\r\n\r\n" + request.body);
    return 0;
}
