/*
 * Runs the generator once on the default platform and exits with run's status.
 */
#include "driver/run.h"
#include "platform/platform.h"

int main() {
  const std::unique_ptr<quorbel::Platform> platform = quorbel::default_platform();
  return quorbel::run(*platform);
}
