#ifndef OSTIVSHARED_GENERALCOEFFICIENT6ENTITY_H
#define OSTIVSHARED_GENERALCOEFFICIENT6ENTITY_H

#include "normativeentity.h"

/**
 * A row of "geo6_base5", where base 6 keeps its general coefficients in the shape of normatives.
 * It declares the normative's columns again and adds none.
 */
class OSTIVSHARED_EXPORT GeneralCoefficient6Entity : public NormativeEntity
{
    Q_OBJECT
    Q_CLASSINFO("primary_key", "id")
    /// @name Columns of NormativeEntity
    ///@{
    /** Declared again so that an INSERT of this class writes it too; NormativeEntity says what it holds. */
    Q_PROPERTY(int id READ id WRITE set_id)
    Q_PROPERTY(QString deyst READ deyst WRITE set_deyst)
    Q_PROPERTY(int par_num READ par_num WRITE set_par_num)
    Q_PROPERTY(QString par1 READ par1 WRITE set_par1)
    Q_PROPERTY(QString par2 READ par2 WRITE set_par2)
    Q_PROPERTY(QString par3 READ par3 WRITE set_par3)
    Q_PROPERTY(QString par4 READ par4 WRITE set_par4)
    Q_PROPERTY(QString koefs2 READ koefs2 WRITE set_koefs2)
    ///@}
public:
    /** Makes a record with every field at its default: 0, false, an empty text, a null date or UUID. */
    explicit GeneralCoefficient6Entity(QObject *parent = nullptr);
};

#endif
