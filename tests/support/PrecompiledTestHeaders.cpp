// The object the precompiled test headers are made for (tests/support/CMakeLists.txt).
