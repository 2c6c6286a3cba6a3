/*
 * Defines the EmployeeEntity constructor, which only hands the parent to BaseEntity.
 */
#include "employeeentity.h"

EmployeeEntity::EmployeeEntity(QObject *parent)
    : BaseEntity(parent)
{
}
