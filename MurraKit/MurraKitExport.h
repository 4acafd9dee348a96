#pragma once
// Marks the classes of the exported facade. The library is compiled with hidden visibility, so
// only what carries this mark is visible to the app that loads it.
#define MURRAKIT_EXPORT __attribute__((visibility("default")))
