#include "driver/run.h"
#include "platform/posix_platform.h"

int main() {
  quorbel::PosixPlatform platform;
  return quorbel::run(platform);
}
