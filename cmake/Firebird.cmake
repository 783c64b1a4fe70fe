# Firebird: client library from the system, engine tree found beside it.
find_library(FBCLIENT_LIBRARY NAMES fbclient REQUIRED)
find_path(FIREBIRD_INCLUDE_DIR firebird/Interface.h REQUIRED)
find_path(FIREBIRD_SYSTEM_ROOT plugins/libEngine12.so
  PATHS /usr/lib/x86_64-linux-gnu/firebird/3.0 /usr/lib/firebird/3.0 /opt/firebird
  NO_DEFAULT_PATH REQUIRED)
