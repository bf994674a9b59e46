#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

// The request of the postal service's road-name address search: a GET of one fixed path whose query
// carries the service key, the search word and the kind of search.
namespace postal {

enum class SearchKind { Road /* 도로명 */, District /* 동명 */ };

inline constexpr const char* SearchPath =
    "/postal/retrieveNewAdressService/retrieveNewAdressService/getNewAddressList";
// The one header the search request carries.
inline constexpr const char* ContentType = "application/json";

// UTF-8, then form-encoded: letters, digits and * @ . _ - $ ! ' ( ) stay, a blank becomes "+", every
// other byte "%" and two lower-case hex digits.
QByteArray FormEncode(const QString& text);

// Path and query as sent: SearchPath "?ServiceKey=" key "&srchwrd=" word "&searchSe=road|dong".
QByteArray SearchTarget(const QString& key, const QString& word, SearchKind kind);

// The whole address on the given host and port (plain HTTP).
QUrl SearchUrl(const QString& host, int port, const QString& key, const QString& word, SearchKind kind);

// The text with the service key replaced by "***" wherever it shows, in any parameter or none: as
// typed, percent-encoded (hex digits in any case, escaped more than once), form-decoded; and any value
// of "ServiceKey=".
QString MaskKey(const QString& text, const QString& key);

// The text with the query of every address in it taken off ("http://h/p?a=b" shows as "http://h/p").
QString WithoutQueries(const QString& text);

// What a message may show of a text that can carry the request's address (an HTTP error, a redirect):
// no query, no key.
QString SafeText(const QString& text, const QString& key);

} // namespace postal
