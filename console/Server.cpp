#include "console/Server.h"

Server::Server(QWidget *parent, Qt::WindowFlags flags)
    : QWidget(parent, flags)
{
}

Server::~Server() = default;

bool Server::StartConnection(const QString &, const QString &, quint16, quint16)
{
    return false;
}
