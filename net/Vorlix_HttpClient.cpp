#include "net/Vorlix_HttpClient.h"

Vorlix_HttpClient::Vorlix_HttpClient(QObject *parent)
    : QObject(parent)
{
}

Vorlix_HttpClient::~Vorlix_HttpClient() = default;
