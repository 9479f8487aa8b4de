// Placeholder entry point until the real one lands: reports the engine's version.
#include <cstdio>

int main() {
    std::printf("groundworks %s\n", GW_VERSION);
    return 0;
}
