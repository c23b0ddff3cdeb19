@SELECT V5
{
<(V1=1)Yes
	<No
}
@IF V1=1 @JMP a
@IF (V2>=3) !V3=V3+1
