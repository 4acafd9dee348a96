#pragma once
// Routes requests to handlers by method and path pattern.
//
// Patterns are literal segments, ":name" segments (one non-empty path segment, given to the
// handler as a path parameter) and a last "*name" segment (the rest of the path, slashes
// included, possibly empty). "/abtest/v1", "/items/:id", "/content/*path".
//
// Dispatch turns every failure into an answer: HttpError gives its status, malformed or
// wrongly-typed JSON gives 400, anything else 500 (logged, without the request's body). A path
// that no route knows gives 404; a known path with another method gives 405 with "Allow".
//
// Routes are added before the server starts (one thread); dispatch then only reads them and
// runs on the server's worker threads.
#include <Services/Request.h>
#include <Services/Response.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace dotwell::services {

using Handler = std::function<Response(const Request&)>;

class Router {
 public:
  /// Throws std::invalid_argument for a malformed pattern or a method+pattern added twice.
  /// Every route's body passes the bounded reader with `limits` before its handler runs.
  void get(std::string_view pattern, Handler handler, BodyLimits limits = {}) {
    add("GET", pattern, std::move(handler), limits);
  }
  void post(std::string_view pattern, Handler handler, BodyLimits limits = {}) {
    add("POST", pattern, std::move(handler), limits);
  }
  void put(std::string_view pattern, Handler handler, BodyLimits limits = {}) {
    add("PUT", pattern, std::move(handler), limits);
  }
  void del(std::string_view pattern, Handler handler, BodyLimits limits = {}) {
    add("DELETE", pattern, std::move(handler), limits);
  }
  void add(std::string_view method, std::string_view pattern, Handler handler, BodyLimits limits = {});

  /// Finds the route, fills `request.params` and runs the handler. HEAD is routed as GET.
  Response dispatch(Request& request) const;

  /// "METHOD pattern" of every route, in the order added.
  std::vector<std::string> routes() const;

 private:
  struct Segment {
    enum class Kind { Literal, Parameter, Rest } kind;
    std::string text;  // the literal, or the parameter's name
  };
  struct Route {
    std::string method;
    std::string pattern;
    std::vector<Segment> segments;
    Handler handler;
    BodyLimits limits;
  };

  static bool match(const Route& route, std::string_view path, std::map<std::string, std::string, std::less<>>& params);

  std::vector<Route> routes_;
};

}  // namespace dotwell::services
