# What the library's own sources, and the tests that link its objects, are compiled with.
add_library(nvx_inside INTERFACE)
target_compile_definitions(nvx_inside INTERFACE NVXCONFIG_BUILDING)
target_include_directories(nvx_inside INTERFACE
    ${PROJECT_SOURCE_DIR}
    ${PROJECT_SOURCE_DIR}/include
    ${PROJECT_SOURCE_DIR}/SDK/Engines
    ${PROJECT_BINARY_DIR}/generated)

# scripts/check-layers holds every #include against this list.
set(NVX_LAYER_LIST ${PROJECT_BINARY_DIR}/layers.txt)
file(WRITE ${NVX_LAYER_LIST} "")

# nvx_layer(<name> <folder> [USES <name>...])
#
# Makes the object library nvx_<name> of every source file in the folder.
function(nvx_layer name folder)
    cmake_parse_arguments(PARSE_ARGV 2 arg "" "" USES)
    list(JOIN arg_USES " " uses)
    file(APPEND ${NVX_LAYER_LIST} "${name} ${folder} ${uses}\n")

    file(GLOB sources CONFIGURE_DEPENDS ${folder}/*.cpp)
    if(sources)
        add_library(nvx_${name} OBJECT ${sources})
        target_link_libraries(nvx_${name} PRIVATE nvx_inside)
        set_property(GLOBAL APPEND PROPERTY NVX_OBJECTS $<TARGET_OBJECTS:nvx_${name}>)
    endif()
endfunction()
