/*
 * Keeps a list of routes and hands a request to the first one whose pattern and method both fit.
 * add parses a pattern once into segments, match walks them along the path, and dispatch fills in
 * the request, runs the handler and turns its exceptions into answers. Where two patterns of one
 * method fit the same path, the one added earlier wins. routes_ is read without a lock, so it must
 * not change once dispatching has begun.
 */
#include <Services/Router.h>

#include <Platform/Core/Json.h>
#include <Services/ServicesLog.h>

#include <Services/StateStore.h>

#include <algorithm>
#include <stdexcept>

namespace dotwell::services {

namespace {

// Empty parts are kept: "a/" gives "a" and "", and an empty text gives one empty part. The views
// point into the text and must not outlive it.
std::vector<std::string_view> split(std::string_view text) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (true) {
    const auto slash = text.find('/', start);
    parts.push_back(text.substr(start, slash == std::string_view::npos ? slash : slash - start));
    if (slash == std::string_view::npos) return parts;
    start = slash + 1;
  }
}

}  // namespace

void Router::add(std::string_view method, std::string_view pattern, Handler handler, BodyLimits limits) {
  if (pattern.empty() || pattern.front() != '/') {
    throw std::invalid_argument("route pattern must start with '/': " + std::string(pattern));
  }
  if (!handler) throw std::invalid_argument("route without a handler: " + std::string(pattern));
  Route route{std::string(method), std::string(pattern), {}, std::move(handler), limits};
  const auto parts = split(pattern.substr(1));
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const std::string_view part = parts[i];
    if (!part.empty() && part.front() == ':') {
      if (part.size() == 1) throw std::invalid_argument("unnamed parameter in " + std::string(pattern));
      route.segments.push_back({Segment::Kind::Parameter, std::string(part.substr(1))});
    } else if (!part.empty() && part.front() == '*') {
      if (part.size() == 1 || i + 1 != parts.size()) {
        throw std::invalid_argument("'*name' must be the last, named segment in " + std::string(pattern));
      }
      route.segments.push_back({Segment::Kind::Rest, std::string(part.substr(1))});
    } else {
      route.segments.push_back({Segment::Kind::Literal, std::string(part)});
    }
  }
  // Only identical pattern text counts as a duplicate: "/a/:x" and "/a/:y" can both be added, and
  // the first then takes the requests.
  for (const Route& existing : routes_) {
    if (existing.method == route.method && existing.pattern == route.pattern) {
      throw std::invalid_argument("route added twice: " + route.method + " " + route.pattern);
    }
  }
  routes_.push_back(std::move(route));
}

bool Router::match(const Route& route, std::string_view path, std::map<std::string, std::string, std::less<>>& params) {
  if (path.empty() || path.front() != '/') return false;
  std::string_view rest = path.substr(1);
  bool exhausted = false;  // differs from an empty last segment: "/a" is not "/a/"
  // dispatch passes the same map for route after route, so values left by a failed match must go.
  params.clear();
  for (const Segment& segment : route.segments) {
    if (segment.kind == Segment::Kind::Rest) {
      params.emplace(segment.text, std::string(rest));
      return true;
    }
    if (exhausted) return false;
    const auto slash = rest.find('/');
    const std::string_view part = rest.substr(0, slash);
    if (segment.kind == Segment::Kind::Literal) {
      if (part != segment.text) return false;
    } else {
      if (part.empty()) return false;
      params.emplace(segment.text, std::string(part));
    }
    if (slash == std::string_view::npos) {
      exhausted = true;
      rest = {};
    } else {
      rest = rest.substr(slash + 1);
    }
  }
  // The segments are used up, so the path must be too. "/a/" against "/a" still has an empty last
  // part to read and does not match.
  return exhausted;
}

Response Router::dispatch(Request& request) const {
  // The handler still sees HEAD in request.method; only the lookup uses GET.
  const std::string method = request.method == "HEAD" ? "GET" : request.method;
  std::vector<std::string> allowed;
  std::map<std::string, std::string, std::less<>> params;
  const Route* found = nullptr;
  for (const Route& route : routes_) {
    if (!match(route, request.path, params)) continue;
    if (route.method == method) {
      found = &route;
      break;
    }
    // The path fits but the method does not. Several patterns may fit one path, so a method
    // already noted is not listed twice in "Allow".
    if (std::find(allowed.begin(), allowed.end(), route.method) == allowed.end()) allowed.push_back(route.method);
  }
  if (found == nullptr) {
    if (allowed.empty()) return Response::error(404, "no such resource");
    Response response = Response::error(405, "method not allowed");
    std::string allow;
    for (const auto& m : allowed) allow += (allow.empty() ? "" : ", ") + m;
    response.headers.emplace_back("Allow", allow);
    return response;
  }
  // The loop stopped right after the successful match, so params holds the values of the found
  // route.
  request.params = std::move(params);
  request.bodyLimits = found->limits;
  try {
    // Inside the try, so that a refused body becomes an answer like a handler's own error. The
    // flag is set only after the check has returned without throwing.
    checkBodyShape(request.body, found->limits);
    request.bodyShapeChecked = true;
    return found->handler(request);
  } catch (const HttpError& e) {
    return Response::error(e.status(), e.what());
  } catch (const platform::json::JsonError& e) {
    return Response::error(400, e.what());
  } catch (const StateError& e) {
    servicesLog().error("{} {}: state folder: {}", found->method, found->pattern, e.what());
    // This catch and those above it must stand before the one for std::exception, which would
    // otherwise turn their statuses into a plain 500.
    return Response::error(e.status(), e.what());
  } catch (const std::exception& e) {
    servicesLog().error("{} {} failed: {}", found->method, found->pattern, e.what());
    return Response::error(500, "internal error");
  }
}

std::vector<std::string> Router::routes() const {
  std::vector<std::string> out;
  out.reserve(routes_.size());
  for (const Route& route : routes_) out.push_back(route.method + " " + route.pattern);
  return out;
}

}  // namespace dotwell::services
