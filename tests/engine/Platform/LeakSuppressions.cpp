// The window's platform library talks to the session bus through libdbus, which keeps a block
// that no pointer LeakSanitizer can see refers to. Read by LeakSanitizer in sanitizer builds only.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libdbus-1.so\n";
}
