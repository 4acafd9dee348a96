#pragma once
// The exported network exception (`initWithHttpCode:errorKind:errorMessage:`, `httpCode`,
// `errorKind`): the library's own class, declared beside the HTTP layer that raises it.
#include <v2/network/NetworkException.h>
