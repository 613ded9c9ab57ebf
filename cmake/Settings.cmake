# What every target of the tree is compiled and linked with.
set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)
set(CMAKE_LIBRARY_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)
set(CMAKE_ARCHIVE_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/lib)
set(CMAKE_SHARED_LIBRARY_PREFIX "")
set(CMAKE_SHARED_MODULE_PREFIX "")

# Include folders stand on the command line, where clang-tidy and compiler caches can see them.
set(CMAKE_CXX_USE_RESPONSE_FILE_FOR_INCLUDES OFF)

add_compile_definitions(UNICODE _UNICODE NOMINMAX WIN32_LEAN_AND_MEAN _WIN32_WINNT=0x0A00)
add_compile_options("$<$<COMPILE_LANGUAGE:CXX>:-Wall;-Wextra;-Wshadow=local;-Werror>")

# The C++ runtime is linked in, so that a binary imports nothing but Windows.
add_link_options(-static)

if(NVX_CHECKED)
    add_compile_definitions(_GLIBCXX_ASSERTIONS)
    add_compile_options("$<$<COMPILE_LANGUAGE:CXX>:-O1;-fsanitize=undefined;-fsanitize-undefined-trap-on-error>")
endif()

set(NVX_SYSTEM_LIBRARIES advapi32 comctl32 gdi32 ntdll ole32 oleaut32 shell32 shlwapi user32 uuid version wininet)
