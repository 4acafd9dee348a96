#pragma once
// The list of service modules every server serves. A new remote service's stand-in is added
// here, in BuiltInModules.cpp.
#include <Services/ServiceModule.h>

#include <memory>
#include <vector>

namespace dotwell::services {

std::vector<std::unique_ptr<ServiceModule>> makeBuiltInModules(const ServiceContext& context);

}  // namespace dotwell::services
