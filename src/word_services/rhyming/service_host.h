#pragma once
#include <string_view>

namespace rhyming {

// False only when the rhyme service surely cannot answer: its host name
// (as the service's address names it, without a port) has no address.
// Then no request is made: libcurl, whose loading costs more than all the
// rest of the rhymes, is not loaded for a request that must fail.  Through
// a proxy, and for a host given by number or not in plain ASCII, the
// request is made as always.  The name is looked up as libcurl would (any
// address family), for at most the request's own connect time-out.  The
// rhyme window's source, ideaburst-words and its Qt-free front all ask
// this.
bool serviceHostMayAnswer(std::string_view host);

} // namespace rhyming
