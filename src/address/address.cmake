# Road-name address conversion (the postal search and its reply, partner addresses) and the
# business-site address.
list(APPEND CORE_SOURCES
  src/address/AddressBook.cpp
  src/address/AddressSql.cpp
  src/address/PostalClient.cpp
  src/address/PostalReply.cpp
  src/address/PostalRequest.cpp
)
list(APPEND GUI_SOURCES
  src/address/AddressTab.cpp
  src/address/SysSujForm.cpp
)
