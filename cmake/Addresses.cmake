# The addresses that are built into the library. A product sets its own when it configures the build.
set(NVX_MESSAGE_SERVER_URL "https://messages.nuvix.example/" CACHE STRING "The message server")
set(NVX_ACCOUNT_SERVICE_URL "https://account.nuvix.example/qvmws/services/SubscriptionService"
    CACHE STRING "The account service")
set(NVX_ACCOUNT_NAMESPACE "http://account.nuvix.example/v1" CACHE STRING "The XML namespace of its authentication")
set(NVX_STORE_NAMESPACE "http://store.nuvix.example/subscription/SubscriptionService"
    CACHE STRING "The XML namespace of its account operations")
set(NVX_CONTENT_SERVICE_URL "https://content.nuvix.example/" CACHE STRING "The content library")
set(NVX_CONTENT_NAMESPACE "http://content.nuvix.example/damservice/v1/"
    CACHE STRING "The XML namespace of its operations")
set(NVX_IMPORT_NAMESPACE "http://content.nuvix.example/import" CACHE STRING "The XML namespace of its asset import")
set(NVX_IMPORT_BEAN_NAMESPACE "http://content.nuvix.example/import/bean"
    CACHE STRING "The XML namespace of the import's attribute type")
set(NVX_SCHEMA_URL "https://schemas.nuvix.example/" CACHE STRING "The folder of the message schemas")
set(NVX_WEB_SITE_URL "https://www.nuvix.example/" CACHE STRING "The maker's web site")

configure_file(${CMAKE_CURRENT_LIST_DIR}/Addresses.h.in ${PROJECT_BINARY_DIR}/generated/Addresses.h @ONLY)
