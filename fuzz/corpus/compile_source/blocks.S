@LOOP V1<3
{
!V1=V1+1
}
{
}
:top
@GO top
