#include <cstdio>
int main()
{
    std::puts("rollograph: the desktop program is not built yet");
    return 0;
}
