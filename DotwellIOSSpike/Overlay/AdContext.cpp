/*
 * Flattens one ad phase into crash-report keys and a text line, the keys being set first.
 */
#include <Overlay/AdContext.h>

#include <Platform/Vendors/CrashReporter.h>

namespace dotwell {

std::string AdContext::logLine() const {
  const std::string errorText = error ? error->domain + ":" + std::to_string(error->code) : "none";
  return "[Ads] format=" + format + " phase=" + phase + " placement=" + placement + " origin=" + origin +
         " error=" + errorText;
}

void AdContext::record() const {
  auto& reporter = platform::vendors::CrashReporter::shared();
  if (!reporter.isConfigured()) return;
  // Without an error the domain is empty and the code 0, overwriting what an earlier failed phase
  // left.
  reporter.setCustomKeysAndValues({
      {"ad_format", format},
      {"ad_phase", phase},
      {"ad_placement", placement},
      {"ad_origin", origin},
      {"ad_error_domain", error ? error->domain : std::string()},
      {"ad_error_code", error ? error->code : std::int64_t{0}},
  });
}

void AdContext::recordAndLog() const {
  auto& reporter = platform::vendors::CrashReporter::shared();
  // Checked here although record() checks again, so no line is built for an unconfigured reporter.
  if (!reporter.isConfigured()) return;
  record();
  reporter.log(logLine());
}

}  // namespace dotwell
