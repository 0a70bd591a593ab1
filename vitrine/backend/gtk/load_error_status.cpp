#include "load_error_status.hpp"

#include <libsoup/soup.h>
#include <webkit2/webkit2.h>

namespace vitrine::detail {
namespace {

WebErrorStatus status_of_io_error(int code) {
    switch (code) {
        case G_IO_ERROR_CONNECTION_REFUSED:
            return WebErrorStatus::CannotConnect;
        case G_IO_ERROR_TIMED_OUT:
            return WebErrorStatus::Timeout;
        case G_IO_ERROR_CANCELLED:
            return WebErrorStatus::OperationCanceled;
        case G_IO_ERROR_HOST_UNREACHABLE:
            return WebErrorStatus::ServerUnreachable;
        case G_IO_ERROR_NETWORK_UNREACHABLE:
            return WebErrorStatus::Disconnected;
        case G_IO_ERROR_CONNECTION_CLOSED:  // also G_IO_ERROR_BROKEN_PIPE
            return WebErrorStatus::ConnectionReset;
        case G_IO_ERROR_PROXY_AUTH_FAILED:
        case G_IO_ERROR_PROXY_NEED_AUTH:
            return WebErrorStatus::ValidProxyAuthenticationRequired;
        case G_IO_ERROR_PROXY_FAILED:
        case G_IO_ERROR_PROXY_NOT_ALLOWED:
            return WebErrorStatus::ServerUnreachable;
        default:
            return WebErrorStatus::Unknown;
    }
}

WebErrorStatus status_of_tls_error(int code) {
    switch (code) {
        case G_TLS_ERROR_CERTIFICATE_REQUIRED:
            return WebErrorStatus::ClientCertificateContainsErrors;
        case G_TLS_ERROR_EOF:
            return WebErrorStatus::ConnectionAborted;
        default:
            return WebErrorStatus::CertificateIsInvalid;
    }
}

WebErrorStatus status_of_soup_error(int code) {
    switch (code) {
        case SOUP_SESSION_ERROR_PARSING:
        case SOUP_SESSION_ERROR_ENCODING:
            return WebErrorStatus::ErrorHttpInvalidServerResponse;
        case SOUP_SESSION_ERROR_TOO_MANY_REDIRECTS:
        case SOUP_SESSION_ERROR_REDIRECT_NO_LOCATION:
        case SOUP_SESSION_ERROR_REDIRECT_BAD_URI:
            return WebErrorStatus::RedirectFailed;
        default:
            return WebErrorStatus::UnexpectedError;
    }
}

WebErrorStatus status_of_webkit_network_error(int code) {
    switch (code) {
        case WEBKIT_NETWORK_ERROR_CANCELLED:
            return WebErrorStatus::OperationCanceled;
        case WEBKIT_NETWORK_ERROR_TRANSPORT:
            return WebErrorStatus::ServerUnreachable;
        case WEBKIT_NETWORK_ERROR_UNKNOWN_PROTOCOL:
        case WEBKIT_NETWORK_ERROR_FILE_DOES_NOT_EXIST:
            return WebErrorStatus::UnexpectedError;
        default:
            return WebErrorStatus::Unknown;
    }
}

}  // namespace

WebErrorStatus status_of_load_error(const GError* error) {
    if (!error) {
        return WebErrorStatus::Unknown;
    }
    if (error->domain == G_IO_ERROR) {
        return status_of_io_error(error->code);
    }
    if (error->domain == G_RESOLVER_ERROR) {
        return WebErrorStatus::HostNameNotResolved;
    }
    if (error->domain == G_TLS_ERROR) {
        return status_of_tls_error(error->code);
    }
    if (error->domain == SOUP_SESSION_ERROR) {
        return status_of_soup_error(error->code);
    }
    if (error->domain == WEBKIT_NETWORK_ERROR) {
        return status_of_webkit_network_error(error->code);
    }
    if (error->domain == WEBKIT_POLICY_ERROR &&
        error->code == WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE) {
        // A navigation that another one replaced.
        return WebErrorStatus::OperationCanceled;
    }
    return WebErrorStatus::UnexpectedError;
}

WebErrorStatus status_of_tls_errors(GTlsCertificateFlags flags) {
    if (flags & G_TLS_CERTIFICATE_BAD_IDENTITY) {
        return WebErrorStatus::CertificateCommonNameIsIncorrect;
    }
    if (flags & (G_TLS_CERTIFICATE_EXPIRED | G_TLS_CERTIFICATE_NOT_ACTIVATED)) {
        return WebErrorStatus::CertificateExpired;
    }
    if (flags & G_TLS_CERTIFICATE_REVOKED) {
        return WebErrorStatus::CertificateRevoked;
    }
    return WebErrorStatus::CertificateIsInvalid;
}

}  // namespace vitrine::detail
