# Read when CPack runs: a version given for this packaging (an upgrade's rebuilt package).
if(DEFINED ENV{KELVO_PACKAGE_VERSION})
  set(CPACK_PACKAGE_VERSION "$ENV{KELVO_PACKAGE_VERSION}")
  set(CPACK_DEBIAN_PACKAGE_VERSION "$ENV{KELVO_PACKAGE_VERSION}")
endif()
