# What "cmake --install" gives. A project finds it with find_package(NvxConfig) and links NvxConfig::NvxConfig; the
# resource DLL is NvxConfig::Resources.
include(CMakePackageConfigHelpers)

set(config_folder lib/cmake/NvxConfig)
set(version_file ${PROJECT_BINARY_DIR}/generated/NvxConfigConfigVersion.cmake)
write_basic_package_version_file(${version_file} COMPATIBILITY SameMajorVersion)

set_target_properties(NvxMessagingRes PROPERTIES EXPORT_NAME Resources)
install(TARGETS NvxConfig NvxMessagingRes EXPORT NvxConfig
    RUNTIME DESTINATION bin
    LIBRARY DESTINATION bin
    ARCHIVE DESTINATION lib
    INCLUDES DESTINATION include)
install(DIRECTORY include/ DESTINATION include)
install(EXPORT NvxConfig NAMESPACE NvxConfig:: FILE NvxConfigConfig.cmake DESTINATION ${config_folder})
install(FILES ${version_file} DESTINATION ${config_folder})
