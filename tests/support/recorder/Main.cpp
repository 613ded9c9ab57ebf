#include "tests/support/Recorder.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) { return test::recorder::Run(); }
