#include <cstdio>

int main() {
  std::puts("vellumdex demo: drawing model not built yet");
  return 0;
}
